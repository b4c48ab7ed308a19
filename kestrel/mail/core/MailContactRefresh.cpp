#include "kestrel/mail/core/MailContactRefresh.h"

#include <utility>

namespace kestrel::mail {

MailContactRefresh::MailContactRefresh(MailContactRefreshOptions options)
    : options_(std::move(options)), state_(std::make_shared<State>()) {
    state_->refresh = std::move(options_.refresh);
}

MailContactRefresh::~MailContactRefresh() {
    state_->refresh = nullptr;
}

void MailContactRefresh::Changed() {
    if (!options_.spawn || !options_.sleep || !options_.post) return;
    state_->sleepers.fetch_add(1);
    options_.spawn(
        [state = state_, sleep = options_.sleep, post = options_.post, quiet = options_.quiet] {
            sleep(quiet);
            if (state->sleepers.fetch_sub(1) != 1) return;
            post([state] {
                if (state->refresh) state->refresh();
            });
        });
}

}  // namespace kestrel::mail
