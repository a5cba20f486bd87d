// A tape or SD image whose changes could not be written back is not thrown
// away silently: the user saves it elsewhere, drops the changes knowingly,
// or stays as things are (in the program, with the machine rather than a
// snapshot, with the medium mounted). A file another program changed
// meanwhile is not overwritten unless the user says so.
#pragma once

#include <QCoreApplication>

#include <functional>
#include <string>

#include "shell/desktop_settings.h"

namespace morvix {

struct Machine;

class UnsavedMedia {
    Q_DECLARE_TR_FUNCTIONS(morvix::UnsavedMedia)

public:
    enum class Purpose { exit, restore, unload };
    // The medium was saved elsewhere: `now` is its file, `failed` the one
    // it could not be written to.
    using Moved = std::function<void(RecentKind, const std::string& failed, const std::string& now)>;
    UnsavedMedia(Machine& m, Moved moved);

    // True when the medium is clean or the user let its changes go; false
    // when the user chose to stay as things are.
    bool keepTape(Purpose purpose);
    bool keepSd(Purpose purpose);

private:
    struct Medium;
    bool keep(const Medium& medium, Purpose purpose);

    Machine& m_;
    Moved moved_;
};

}  // namespace morvix
