#include "data/equip.h"

namespace qm {

std::string_view IconNameLabel(const TEquipRecord& record) {
    const std::string_view name = record.IconName();
    return name.substr(0, name.find('\0'));
}

} // namespace qm
