// The core's options, as the frontend shows them (English and French) and as
// the core reads them back.
#pragma once

#include <string>
#include <vector>

#include "libretro/libretro_api.h"

namespace morvix::retro {

enum class RomOption { open, basic10, basic11 };

struct CoreOptions {
    int ramSizeIndex = 0;  // 16, 32, 48 KB
    RomOption rom = RomOption::basic11;
    int cpuKhz = 4000;
    bool sdInterface = false;
    bool autostartTape = true;
    bool symbolicKeyboard = false;
    bool tapeWritable = false;
};

// Whether two option sets build the same machine at a hard reset.
inline bool sameMachine(const CoreOptions& a, const CoreOptions& b) {
    return a.ramSizeIndex == b.ramSizeIndex && a.rom == b.rom && a.sdInterface == b.sdInterface;
}

// The tables handed to the frontend: it keeps the pointers, so they live as
// long as the core's instance.
struct OptionTables {
    std::vector<retro_core_option_v2_definition> english, french;
    retro_core_option_v2_category noCategories[1] = {{nullptr, nullptr, nullptr}};
    retro_core_options_v2 englishSet{}, frenchSet{};
    retro_core_options_v2_intl intl{};
    std::vector<std::string> legacyTexts;
    std::vector<retro_variable> legacy;
};

void declareOptions(OptionTables& tables, retro_environment_t environment, bool french);
CoreOptions readOptions(retro_environment_t environment);

}  // namespace morvix::retro
