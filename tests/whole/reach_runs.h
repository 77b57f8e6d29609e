#pragma once
// The whole runs the reach test makes again, to find which of the game's
// routines they enter together. A run test file lists its runs with one
// line beside the options it makes them with, e.g.
//
//   const whole_reach::listed kReach("attract", [] { return attract_options(1); });
//
// The reach test sees every run listed by the files of its test binary.
// Some runs are listed nowhere: every run of the coin chutes' file (the
// chutes', the credit lines' and the free-play scenes') and of the flipped
// game's file, the service file's "service over the attract" run, the moves
// file's air attacks (a run for each) and its shown second demo (what the
// moves run enters with holds written in), the play file's planted pop-in
// run and its "behind a pillar" run, the pacer's file's punches at the
// pacer; what the reach test counts leaves out whatever only they enter. The
// reach test makes its runs without the pop-in check.
#include <functional>
#include <string>
#include <vector>

#include "tests/support/whole_run.h"

namespace whole_reach {

// Makes a run, or runs that follow each other (one handing the next its
// EEPROM file), on a runner of its own; gives what each of them saw.
using maker = std::function<std::vector<whole_run::outcome>(whole_run::runner&)>;

struct listed_run {
    std::string name;
    maker make;
};

// Every run listed so far, in the order the files listed them.
const std::vector<listed_run>& listed_runs();

// Lists one run: by its options (one run with one time slice), or by a maker.
struct listed {
    listed(std::string name, std::function<whole_run::options()> options);
    listed(std::string name, maker make);
};

}  // namespace whole_reach
