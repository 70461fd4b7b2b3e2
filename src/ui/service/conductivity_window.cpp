/*
 * Fills a dialog supplied by the caller with the controls for six polynomial coefficients. The
 * object is a child of that dialog and goes away with it. It neither checks nor sends anything:
 * showRead displays values, edits returns what was typed, and the OK button is left for other code
 * to connect.
 */
#include "conductivity_window.h"

#include <QCheckBox>
#include <QDialog>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace pelago {

ConductivityWindow::ConductivityWindow(QDialog* window) : QObject(window), window_(window) {
    window_->setModal(true);
    auto* grid = new QGridLayout;
    const QString names = QStringLiteral("ABCDEF");
    // Row and list index follow the power of x: i = 2 gives valueC and editC, the factor of x^2.
    for (int i = 0; i < names.size(); ++i) {
        auto* value = new QLabel(window_);
        value->setObjectName(QStringLiteral("value") + names[i]);
        value->setMinimumWidth(120);
        auto* edit = new QLineEdit(window_);
        edit->setObjectName(QStringLiteral("edit") + names[i]);
        grid->addWidget(new QLabel(QString(names[i]), window_), i, 0);
        grid->addWidget(value, i, 1);
        grid->addWidget(edit, i, 2);
        values_ << value;
        edits_ << edit;
    }
    use_ = new QCheckBox(QStringLiteral("Use"), window_);
    message_ = new QLabel(window_);
    message_->setObjectName(QStringLiteral("conductivityMessage"));
    ok_ = new QPushButton(QStringLiteral("确定"), window_);
    // Push buttons in a dialog are auto-default, so Enter in an edit would otherwise click one of
    // them.
    ok_->setAutoDefault(false);
    back_ = new QPushButton(QStringLiteral("返回"), window_);
    back_->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(use_);
    buttons->addStretch(1);
    buttons->addWidget(ok_);
    buttons->addWidget(back_);
    auto* layout = new QVBoxLayout(window_);
    layout->addWidget(new QLabel(QStringLiteral("y = A + Bx + Cx^2 + Dx^3 + Ex^4 + Fx^5"), window_));
    layout->addLayout(grid);
    layout->addWidget(message_);
    layout->addLayout(buttons);
    connect(back_, &QPushButton::clicked, window_, &QDialog::reject);
}

// value(i) gives an empty string past the end, so a short list blanks the remaining labels. The
// edits are left untouched.
void ConductivityWindow::showRead(bool use, const QStringList& labels) {
    use_->setChecked(use);
    for (int i = 0; i < values_.size(); ++i)
        values_[i]->setText(labels.value(i));
}

// Six raw texts in the order A to F, empty where nothing was typed; number checking is up to the
// caller.
QStringList ConductivityWindow::edits() const {
    QStringList texts;
    for (const QLineEdit* e : edits_)
        texts << e->text();
    return texts;
}

} // namespace pelago
