/*
 * Holds one self-clearing pointer per type, created null on first lookup.
 */
#include "platform/ui/single.h"
#include <unordered_map>

namespace ui {

QPointer<QObject>& singleSlot(std::type_index type)
{
    static std::unordered_map<std::type_index, QPointer<QObject>> opened;
    return opened[type];
}

} // namespace ui
