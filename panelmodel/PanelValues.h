#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <string>

namespace panelmodel {

// The inputs of one panel as the profile holds them, by objectName: "1" or
// "0" for a check box or option button, the text for a text box or combo.
// Building a command reads them; a command that shows something back in its
// panel (the daily transfer resets its box) writes it here. Every key a
// build reads is noted, so that what a command depends on is known from the
// build itself rather than from a second list.
class PanelValues {
public:
    PanelValues() = default;
    explicit PanelValues(QHash<QString, QString> values) : values_(std::move(values)) {}
    // A copy holds the values; what was read and written is the copy's own
    // from then on.
    PanelValues(const PanelValues& other) : values_(other.values_) {}
    PanelValues& operator=(const PanelValues& other)
    {
        values_ = other.values_;
        written_.clear();
        read_.clear();
        return *this;
    }

    QString value(const QString& key) const
    {
        if (!read_.contains(key))
            read_.append(key);
        return values_.value(key);
    }
    bool flag(const QString& key) const { return value(key) == QLatin1String("1"); }
    // The text as the bytes a builder takes (the PC's character set).
    std::string bytes(const QString& key) const;

    void set(const QString& key, const QString& value);
    bool contains(const QString& key) const { return values_.contains(key); }

    const QHash<QString, QString>& all() const { return values_; }
    // The keys a build wrote, in the order written.
    const QStringList& written() const { return written_; }
    // The keys read since these values were made, in the order first read.
    const QStringList& read() const { return read_; }

private:
    QHash<QString, QString> values_;
    QStringList written_;
    mutable QStringList read_;
};

} // namespace panelmodel
