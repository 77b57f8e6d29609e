// A bound on a test that waits for the runtime to end a run (the watchdog's
// fatal line in a death test's child, a run that its fatal hook stops).
// Should the runtime never do so, the test would loop on until ctest's clock
// stops it, saying nothing of why. While one of these lives, the process may
// use `seconds` more of processor time; past that it writes what the test
// waited for and exits with status 1, so the test fails in seconds, whatever
// the clock of a busy machine says.
//
// Its signal is SIGUSR2 on a timer of its own (the watchdog ticks with
// SIGXCPU); one at a time.
#pragma once
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <cstring>

class processor_time_bound {
public:
    processor_time_bound(unsigned seconds, const char* what) {
        waited_for = what;
        struct sigaction action {};
        action.sa_handler = on_expiry;
        sigemptyset(&action.sa_mask);
        sigaction(SIGUSR2, &action, &previous_);
        sigevent event{};
        event.sigev_notify = SIGEV_SIGNAL;
        event.sigev_signo = SIGUSR2;
        armed_ = timer_create(CLOCK_PROCESS_CPUTIME_ID, &event, &timer_) == 0;
        itimerspec once{};
        once.it_value.tv_sec = static_cast<time_t>(seconds);
        if (armed_) timer_settime(timer_, 0, &once, nullptr);
    }
    ~processor_time_bound() {
        if (armed_) timer_delete(timer_);
        sigaction(SIGUSR2, &previous_, nullptr);
    }
    processor_time_bound(const processor_time_bound&) = delete;
    processor_time_bound& operator=(const processor_time_bound&) = delete;

private:
    static inline const char* waited_for = "";
    static void on_expiry(int) {
        const char head[] = "The test used its processor time waiting for ";
        ssize_t ignored = write(STDERR_FILENO, head, sizeof head - 1);
        ignored = write(STDERR_FILENO, waited_for, std::strlen(waited_for));
        ignored = write(STDERR_FILENO, "\n", 1);
        (void)ignored;
        _exit(1);
    }
    timer_t timer_{};
    bool armed_ = false;
    struct sigaction previous_ {};
};
