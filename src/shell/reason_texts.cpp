/*
 * Turns English reasons for a failure into French for display. reasonText splits a reason at its
 * single quotes and sends only the pieces outside them through translated, which replaces the
 * phrases it finds in the table and keeps the rest. Wording that the table does not know therefore
 * comes out in English rather than being lost.
 */
#include "shell/reason_texts.h"

#include <cstring>
#include <utility>

namespace morvix {

namespace {

// Longer phrases first: a phrase is replaced before any shorter one inside it.
const std::pair<const char*, const char*> french[] = {
    {"cannot format the empty SD image", "impossible de formater l'image SD vide"},
    {" back to check it before writing", " pour la v\u00e9rification avant l'\u00e9criture"},
    {" was changed by another program after it was mounted; it is not overwritten",
     " : un autre programme a modifi\u00e9 ce fichier depuis son montage ; il n'est pas \u00e9cras\u00e9"},
    {" is too large (over 64 MB), not a cassette image",
     " : fichier trop grand (plus de 64 Mo), ce n'est pas une image de cassette"},
    {"not enough memory to extend the tape", "pas assez de m\u00e9moire pour allonger la cassette"},
    {"not enough memory to load tape file", "pas assez de m\u00e9moire pour charger le fichier cassette"},
    {"not enough memory for the SD card of", "pas assez de m\u00e9moire pour la carte SD de"},
    {"write error (disk full or file too long)", "erreur d'\u00e9criture (disque plein ou fichier trop long)"},
    {"Too many levels of symbolic links", "trop de niveaux de liens symboliques"},
    {"cannot write printer file", "impossible d'\u00e9crire le fichier d'imprimante"},
    {"No such file or directory", "aucun fichier ou dossier de ce nom"},
    {"is larger than the card (", "est plus grande que la carte ("},
    {"cannot create tape file", "impossible de cr\u00e9er le fichier cassette"},
    {"cannot write tape file", "impossible d'\u00e9crire le fichier cassette"},
    {"cannot open tape file", "impossible d'ouvrir le fichier cassette"},
    {"cannot read tape file", "impossible de relire le fichier cassette"},
    {"cannot create SD image", "impossible de cr\u00e9er l'image SD"},
    {"cannot write SD image", "impossible d'\u00e9crire l'image SD"},
    {"cannot open SD image", "impossible d'ouvrir l'image SD"},
    {"cannot read SD image", "impossible de relire l'image SD"},
    {"No space left on device", "plus de place sur le p\u00e9riph\u00e9rique"},
    {"a pipe that nothing reads", "un tube que rien ne lit"},
    {"no tape file to write to", "aucun fichier cassette o\u00f9 \u00e9crire"},
    {"Read-only file system", "syst\u00e8me de fichiers en lecture seule"},
    {"Device or resource busy", "p\u00e9riph\u00e9rique ou ressource occup\u00e9"},
    {"Operation not permitted", "op\u00e9ration non permise"},
    {"no SD image is mounted", "aucune image SD n'est mont\u00e9e"},
    {"Disk quota exceeded", "quota de disque d\u00e9pass\u00e9"},
    {"not a regular file", "ce n'est pas un fichier ordinaire"},
    {"Input/output error", "erreur d'entr\u00e9e/sortie"},
    {"no tape is mounted", "aucune cassette n'est mont\u00e9e"},
    {"File name too long", "nom de fichier trop long"},
    {"not enough memory", "pas assez de m\u00e9moire"},
    {"Permission denied", "permission refus\u00e9e"},
    {" bytes at most)", " octets au plus)"},
    {"too large (over ", "trop grand (plus de "},
    {"Not a directory", "un \u00e9l\u00e9ment du chemin n'est pas un dossier"},
    {"the SD card of", "la carte SD de"},
    {" holds no image", " ne contient aucune image"},
    {"File too large", "fichier trop grand"},
    {"Is a directory", "c'est un dossier"},
    {" is full (64 MB)", " est pleine (64 Mo)"},
    {"cannot encode", "impossible d'encoder"},
    {"cannot write", "impossible d'\u00e9crire"},
    {"cannot read", "impossible de lire"},
    {"tape file", "le fichier cassette"},
    {"SD image", "l'image SD"},
    {"the tape", "la cassette"},
    {" bytes)", " octets)"},
};

// Scans from left to right. At each position the first table entry that matches wins, so the
// table's order decides: were "not enough memory" tried before "not enough memory to extend the
// tape", the tail would come out as "to extend la cassette". Replacements go straight to the
// output and are not searched again.
std::string translated(const std::string& text) {
    std::string out;
    for (size_t at = 0; at < text.size();) {
        const char* hit = nullptr;
        size_t length = 0;
        for (const auto& [en, fr] : french) {
            length = std::strlen(en);
            // compare stops at the end of the text, so an entry longer than what is left simply
            // does not match. On a hit, `length` keeps the size of that entry for the step below.
            if (text.compare(at, length, en) == 0) {
                hit = fr;
                break;
            }
        }
        if (hit) {
            out += hit;
            at += length;
        } else {
            // No phrase starts here, so one byte is copied; a multi-byte character is carried over
            // unchanged in several such steps.
            out += text[at++];
        }
    }
    return out;
}

}  // namespace

// Any language other than 1 gets French. For example, "cannot read 'the tape': Is a directory"
// gives "impossible de lire 'the tape': c'est un dossier": the quoted name stays as it is,
// although it is also a phrase in the table.
std::string reasonText(const std::string& reason, int language) {
    if (language == 1) return reason;
    // Paths come in single quotes: they are the user's, never translated.
    std::string out;
    size_t at = 0;
    while (at < reason.size()) {
        size_t open = reason.find('\'', at);
        // Without another quote the rest is one last piece to translate, and the break below ends
        // the loop.
        if (open == std::string::npos) open = reason.size();
        out += translated(reason.substr(at, open - at));
        if (open == reason.size()) break;
        size_t close = reason.find('\'', open + 1);
        // The quote is never closed: the rest, from the quote on, is copied as it stands, and `at`
        // becomes the size, which ends the loop.
        if (close == std::string::npos) close = reason.size() - 1;
        out += reason.substr(open, close - open + 1);
        at = close + 1;
    }
    return out;
}

}  // namespace morvix
