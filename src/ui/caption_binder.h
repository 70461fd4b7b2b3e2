#pragma once

#include <QString>
#include <functional>
#include <vector>

namespace pelago {

class LanguageTable;

// Remembers which text of the language table each caption shows, so a language change re-applies
// every caption at once. The first list holds the main window's captions and messages; the second
// the captions of the secondary windows, applied when start-up completes.
class CaptionBinder {
  public:
    enum class List { First, Second };
    using Setter = std::function<void(const QString&)>;

    void bind(const QString& section, const QString& key, Setter setter, List list = List::First);
    void apply(const LanguageTable& table, List list) const;

  private:
    struct Binding {
        QString section;
        QString key;
        Setter setter;
        List list;
    };
    std::vector<Binding> bindings_;
};

} // namespace pelago
