/*
 * Turns a panel value into the PC character set's bytes, and notes each key set, once, in
 * first-written order.
 */
#include "panelmodel/PanelValues.h"

#include "core/Windows1252.h"

namespace panelmodel {

std::string PanelValues::bytes(const QString& key) const
{
    return Windows1252::encode(value(key)).toStdString();
}

void PanelValues::set(const QString& key, const QString& value)
{
    values_.insert(key, value);
    if (!written_.contains(key))
        written_.append(key);
}

} // namespace panelmodel
