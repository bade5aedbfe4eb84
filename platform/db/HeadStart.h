#pragma once

#include "Link.h"

#include <optional>
#include <string>

// A link opened and one statement sent on it before the program builds its windows, so that the
// server works on the statement meanwhile. It all runs on the caller's thread, before anything
// else of the program: the client library reads the C library's locale and environment, which the
// application object sets when it is made, and nothing of the program ever runs beside it. Only
// the C library's resolver looks up a server's name on a helper of its own, while the login waits
// for it; a lookup given up at the connect timeout read the environment when it began and waits
// on the network alone.
//
// It is the first attempt of the connection that takes it over: what it met is raised where the
// connection would have met it (a refused login at its open, the statement's failure at its
// query) and is not tried again for it.
class HeadStart {
public:
    // Settings the connection would refuse are refused here, and nothing is opened.
    HeadStart(LinkSettings settings, std::string statement);
    // A link nobody took over is cut: the server may still be working on the statement.
    ~HeadStart();
    HeadStart(const HeadStart&) = delete;
    HeadStart& operator=(const HeadStart&) = delete;

    const LinkSettings& settings() const { return settings_; }
    const std::string& statement() const { return statement_; }

    // Raises what opening the link met.
    void checkLink() const;

    // The link, and the failure of sending the statement if it failed; otherwise the server's
    // answer waits on the link to be read. Only after checkLink succeeded.
    struct Outcome {
        st_mysql* link = nullptr;
        std::optional<EDatabaseError> failure;
    };
    Outcome takeOver();

private:
    LinkSettings settings_;
    std::string statement_;
    st_mysql* link_ = nullptr;
    // Without a link, what opening it met; with one, what sending the statement met.
    std::optional<EDatabaseError> failure_;
};
