/*
 * Stores setters in binding order and, on apply, hands those of the chosen list their current
 * text; whatever they capture must outlive those calls.
 */
#include "caption_binder.h"

#include "lang/language_table.h"

namespace pelago {

void CaptionBinder::bind(const QString& section, const QString& key, Setter setter, List list) {
    bindings_.push_back({section, key, std::move(setter), list});
}

void CaptionBinder::apply(const LanguageTable& table, List list) const {
    for (const Binding& b : bindings_)
        if (b.list == list) b.setter(table.text(b.section, b.key));
}

} // namespace pelago
