/*
 * Each change spawns a task that holds its own copies of the callbacks and only a weak hold on the
 * counter, so it can outlive the object that started it.
 */
#include "kestrel/mail/core/MailContactRefresh.h"

#include <utility>

namespace kestrel::mail {

MailContactRefresh::MailContactRefresh(MailContactRefreshOptions options)
    : options_(std::move(options)), sleepers_(std::make_shared<std::atomic<std::uint32_t>>(0)) {}

void MailContactRefresh::Changed() {
    if (!options_.spawn || !options_.sleep || !options_.due) return;
    sleepers_->fetch_add(1);
    options_.spawn([sleepers = std::weak_ptr(sleepers_), sleep = options_.sleep, due = options_.due,
                    quiet = options_.quiet] {
        sleep(quiet);
        const auto count = sleepers.lock();
        // fetch_sub gives the count before the subtraction, so 1 marks the last sleeper.
        if (!count || count->fetch_sub(1) != 1) return;
        due();
    });
}

}  // namespace kestrel::mail
