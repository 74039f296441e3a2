// --renderer: the two kinds it names, and everything else refused with the value shown.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../../app/CommandLine.h"

// Each row goes through ParseCommandLine alone, so no renderer is created here.
TEST(RendererOption, NamesSoftwareOrAcceleratedAndRefusesTheRest) {
    struct Case {
        std::vector<std::string> args;
        std::string error; // a piece of the error line; empty when accepted
        // Compared only in accepted rows; in refused ones Auto merely fills the field.
        RendererChoice choice;
    };
    // With no option the choice is Auto, yet the word `auto` is refused. Case matters, and when
    // the option is repeated the last one wins. An empty value and a missing value give different
    // errors.
    const std::vector<Case> cases = {
        {{}, "", RendererChoice::Auto},
        {{"--renderer", "software"}, "", RendererChoice::Software},
        {{"--renderer", "accelerated"}, "", RendererChoice::Accelerated},
        {{"--renderer", "software", "--renderer", "accelerated"}, "", RendererChoice::Accelerated},
        {{"--renderer", "Software"}, "--renderer wants software or accelerated, not", RendererChoice::Auto},
        {{"--renderer", "opengl"}, "opengl", RendererChoice::Auto},
        {{"--renderer", "auto"}, "--renderer wants", RendererChoice::Auto},
        {{"--renderer", ""}, "--renderer wants", RendererChoice::Auto},
        {{"--renderer"}, "--renderer needs a value", RendererChoice::Auto},
    };
    for (const Case& c : cases) {
        std::string shown;
        for (const auto& a : c.args)
            shown += a + " ";
        // Names the row in a failure by its arguments, as the table has no titles.
        SCOPED_TRACE(shown);
        CommandLine cl = ParseCommandLine(c.args);
        if (c.error.empty()) {
            EXPECT_EQ(cl.error, "");
            EXPECT_EQ(cl.options.renderer, c.choice);
        } else {
            // Matches a piece only, so the wording around it may change.
            EXPECT_NE(cl.error.find(c.error), std::string::npos) << cl.error;
        }
    }
}

TEST(RendererOption, UsageNamesIt) {
    EXPECT_NE(std::string(UsageText()).find("--renderer KIND"), std::string::npos);
}
