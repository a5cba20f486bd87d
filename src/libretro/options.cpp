/*
 * Keeps one table of the emulator's settings, offers it to a libretro frontend and turns the
 * frontend's answers into a CoreOptions. The same table feeds both forms of the declaration, the
 * version 2 structures and the older one-string-per-option list, so the keys and value strings are
 * the same whichever the frontend takes, and reading needs no record of the choice. The structures
 * handed over point into the caller's OptionTables and at string literals, so that object must
 * neither move nor be copied in place of the original once the options are declared.
 */
#include "libretro/options.h"

#include <cstdlib>
#include <cstring>

namespace morvix::retro {

namespace {

// One choice of an option. Only the labels are translated: value is what the frontend hands back
// and what readOptions compares, so it must be the same in both languages.
struct ValueText {
    const char* value;
    const char* english;
    const char* french;
};

// One option with its texts. The default must be spelled exactly like one of the values, because
// the legacy list finds it among them with strcmp.
struct OptionText {
    const char* key;
    const char* english;
    const char* french;
    const char* infoEnglish;
    const char* infoFrench;
    const char* defaultValue;
    std::vector<ValueText> values;
};

// Built at the first call and kept until the program ends, so the references and text pointers
// taken from it stay valid. The keys and values are spelled again in readOptions, and a change
// here must be made there too. The three labels marked as needing a restart belong to the fields
// that sameMachine compares.
const std::vector<OptionText>& optionTexts() {
    static const std::vector<OptionText> texts = {
        {"morvix_ram", "RAM (restart)", "M\u00e9moire vive (red\u00e9marrage)",
         "The memory the machine has. Applies at the next restart.",
         "La m\u00e9moire de la machine. Prend effet au prochain red\u00e9marrage.", "16",
         {{"16", "16 KB", "16 Ko"}, {"32", "32 KB", "32 Ko"}, {"48", "48 KB", "48 Ko"}}},
        {"morvix_rom", "ROM (restart)", "ROM (red\u00e9marrage)",
         "Open: MORVIX BASIC and our own firmware. BASIC 1.0 and 1.1: the genuine images from the system folder "
         "(morvix/basic10.rom, morvix/basic11.rom, with morvix/sd.rom and morvix/chargen.rom), the open "
         "firmware where one is missing. Applies at the next restart.",
         "Ouverte : MORVIX BASIC et nos propres microprogrammes. BASIC 1.0 et 1.1 : les images d'origine du "
         "dossier syst\u00e8me (morvix/basic10.rom, morvix/basic11.rom, avec morvix/sd.rom et "
         "morvix/chargen.rom), les microprogrammes ouverts \u00e0 d\u00e9faut. Prend effet au prochain "
         "red\u00e9marrage.",
         "basic11",
         {{"open", "Open (MORVIX BASIC)", "Ouverte (MORVIX BASIC)"},
          {"basic10", "BASIC 1.0", "BASIC 1.0"},
          {"basic11", "BASIC 1.1", "BASIC 1.1"}}},
        {"morvix_cpu_khz", "CPU speed", "Vitesse du processeur",
         "The Z80's clock. 4000 kHz is the machine's own.", "L'horloge du Z80. 4000 kHz est celle de la machine.",
         "4000",
         {{"400", "400 kHz", "400 kHz"},
          {"1000", "1000 kHz", "1000 kHz"},
          {"2000", "2000 kHz", "2000 kHz"},
          {"4000", "4000 kHz", "4000 kHz"},
          {"8000", "8000 kHz", "8000 kHz"},
          {"16000", "16000 kHz", "16000 kHz"},
          {"40000", "40000 kHz", "40000 kHz"}}},
        {"morvix_sd_interface", "SD card interface (restart)", "Interface de carte SD (red\u00e9marrage)",
         "Fits the RB7130 SD card interface. Loading an .sd image fits it anyway. Applies at the next restart.",
         "Installe l'interface de carte SD RB7130. Charger une image .sd l'installe d'office. Prend effet au "
         "prochain red\u00e9marrage.",
         "disabled", {{"disabled", "Off", "Non"}, {"enabled", "On", "Oui"}}},
        {"morvix_autostart_tape", "Autostart tape", "D\u00e9marrage automatique de la cassette",
         "Types CLOAD and RETURN once BASIC is up when a .k7 tape is loaded.",
         "Tape CLOAD et RETURN une fois le BASIC pr\u00eat quand une cassette .k7 est charg\u00e9e.", "enabled",
         {{"enabled", "On", "Oui"}, {"disabled", "Off", "Non"}}},
        {"morvix_keyboard", "Keyboard", "Clavier",
         "Positional: each VG5000 key at the place of a PC key, as on the French AZERTY keyboard. Symbolic: the "
         "character a key gives on your layout is typed.",
         "Positionnel : chaque touche du VG5000 \u00e0 la place d'une touche du PC, comme sur le clavier AZERTY. "
         "Symbolique : le caract\u00e8re que donne la touche sur votre clavier est tap\u00e9.",
         "positional",
         {{"positional", "Positional", "Positionnel"}, {"symbolic", "Symbolic", "Symbolique"}}},
        {"morvix_tape_writing", "Tape writing", "\u00c9criture sur la cassette",
         "Protected: CSAVE cannot record on the mounted tape. Allowed: it records, and the tape file is written "
         "back when it is unloaded or swapped, at a restart and at exit, never over a file another program "
         "changed meanwhile.",
         "Prot\u00e9g\u00e9e : CSAVE ne peut pas enregistrer sur la cassette. Permise : il enregistre, et le "
         "fichier est r\u00e9\u00e9crit quand la cassette est retir\u00e9e ou chang\u00e9e, au red\u00e9marrage "
         "et \u00e0 la sortie, jamais par-dessus un fichier qu'un autre programme a modifi\u00e9 entre-temps.",
         "protected", {{"protected", "Protected", "Prot\u00e9g\u00e9e"}, {"allowed", "Allowed", "Permise"}}},
    };
    return texts;
}

// Builds the version 2 table in one language. Only pointers to the literals are copied, so the
// result does not depend on the OptionText entries.
std::vector<retro_core_option_v2_definition> definitions(bool french) {
    std::vector<retro_core_option_v2_definition> out;
    for (const OptionText& t : optionTexts()) {
        // Zeroed first: the entries of d.values past the last choice stay null, which is how the
        // frontend finds the end of the list.
        retro_core_option_v2_definition d{};
        d.key = t.key;
        d.desc = french ? t.french : t.english;
        d.info = french ? t.infoFrench : t.infoEnglish;
        for (size_t i = 0; i < t.values.size(); ++i)
            d.values[i] = {t.values[i].value, french ? t.values[i].french : t.values[i].english};
        d.default_value = t.defaultValue;
        out.push_back(d);
    }
    // An all-null definition ends the array, since the frontend is given no count.
    out.push_back(retro_core_option_v2_definition{});
    return out;
}

// Null when there is no callback, when the frontend refuses the call or when it has no value for
// the key. The text belongs to the frontend, so callers parse or compare it at once and do not
// keep it.
const char* variable(retro_environment_t environment, const char* key) {
    retro_variable v{key, nullptr};
    return environment && environment(RETRO_ENVIRONMENT_GET_VARIABLE, &v) ? v.value : nullptr;
}

// A null value equals nothing, so an unanswered option can be passed straight in.
bool is(const char* value, const char* expected) { return value && std::strcmp(value, expected) == 0; }

}  // namespace

void declareOptions(OptionTables& tables, retro_environment_t environment, bool french) {
    unsigned version = 0;
    // A frontend that does not know the query counts as version 0 and gets the legacy list, as
    // does one that answers 1.
    if (!environment(RETRO_ENVIRONMENT_GET_CORE_OPTIONS_VERSION, &version)) version = 0;
    if (version >= 2) {
        tables.english = definitions(false);
        tables.french = definitions(true);
        // The sets take data() only after both vectors are filled; assigning to a vector later
        // would leave its set pointing at freed memory.
        tables.englishSet = {tables.noCategories, tables.english.data()};
        tables.frenchSet = {tables.noCategories, tables.french.data()};
        // English is the base table; the second pointer is a translation and stays null when none
        // is wanted.
        tables.intl = {&tables.englishSet, french ? &tables.frenchSet : nullptr};
        if (environment(RETRO_ENVIRONMENT_SET_CORE_OPTIONS_V2_INTL, &tables.intl)) return;
    }
    // Older frontends: "Description; default|other|..."
    tables.legacyTexts.clear();
    // Both lists start empty so that a second declaration does not append to the first.
    tables.legacy.clear();
    for (const OptionText& t : optionTexts()) {
        // The default goes first because this format takes the first value as the default. The
        // tape writing option becomes "Tape writing; protected|allowed": the description may be
        // French, but the choices are the raw values, without their labels.
        std::string text = std::string(french ? t.french : t.english) + "; " + t.defaultValue;
        for (const ValueText& v : t.values)
            if (std::strcmp(v.value, t.defaultValue) != 0) text += std::string("|") + v.value;
        tables.legacyTexts.push_back(text);
    }
    // A second loop, once all the texts are in place: push_back can move the strings while
    // legacyTexts grows, and a c_str() taken earlier could then dangle.
    for (size_t i = 0; i < optionTexts().size(); ++i)
        tables.legacy.push_back({optionTexts()[i].key, tables.legacyTexts[i].c_str()});
    tables.legacy.push_back({nullptr, nullptr});
    environment(RETRO_ENVIRONMENT_SET_VARIABLES, tables.legacy.data());
}

// Starts from the defaults of CoreOptions and overrides them with what the frontend answers.
CoreOptions readOptions(retro_environment_t environment) {
    CoreOptions o;
    // No answer keeps the default; an unknown one falls to index 0, the 16 KB machine.
    if (const char* v = variable(environment, "morvix_ram")) o.ramSizeIndex = is(v, "48") ? 2 : is(v, "32") ? 1 : 0;
    if (const char* v = variable(environment, "morvix_rom"))
        o.rom = is(v, "open") ? RomOption::open : is(v, "basic10") ? RomOption::basic10 : RomOption::basic11;
    if (const char* v = variable(environment, "morvix_cpu_khz")) {
        // Text that is not a number parses as 0, which the range test rejects, so the default of
        // 4000 stays. The limits are the lowest and highest speeds in the table.
        long khz = std::strtol(v, nullptr, 10);
        if (khz >= 400 && khz <= 40000) o.cpuKhz = int(khz);
    }
    o.sdInterface = is(variable(environment, "morvix_sd_interface"), "enabled");
    // Tested against "disabled", unlike its neighbours, so that a missing answer leaves autostart
    // on, as in CoreOptions.
    o.autostartTape = !is(variable(environment, "morvix_autostart_tape"), "disabled");
    o.symbolicKeyboard = is(variable(environment, "morvix_keyboard"), "symbolic");
    o.tapeWritable = is(variable(environment, "morvix_tape_writing"), "allowed");
    return o;
}

}  // namespace morvix::retro
