// A game controller that arrives but cannot be opened.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "host/shell.h"

namespace {

// The arrival of a device SDL cannot open (here one gone again before its
// arrival is handled, as a quick unplug leaves it): one line on standard
// error with SDL's reason, and no slot takes it.
TEST(ControllerArrival, OneThatCannotBeOpenedIsSaidOnceAndLeftOut) {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
    host = {};
    SDL_Event added{};
    added.type = SDL_CONTROLLERDEVICEADDED;
    added.cdevice.which = SDL_NumJoysticks();  // no device has this index
    testing::internal::CaptureStderr();
    host_input_event(added);
    const std::string err = testing::internal::GetCapturedStderr();
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    const std::string head = "A game controller cannot be opened (";
    const std::string tail = "); it is not used\n";
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_TRUE(err.starts_with(head)) << err;
    EXPECT_TRUE(err.ends_with(tail)) << err;
    EXPECT_GT(err.size(), head.size() + tail.size()) << "SDL's reason is missing";
    for (SDL_GameController* pad : host.controllers) EXPECT_EQ(pad, nullptr);
}

}  // namespace
