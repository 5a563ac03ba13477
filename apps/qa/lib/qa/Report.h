// The three forms of a coverage run's findings: a summary for the terminal, a JSON report for
// tools, and an HTML page with each build's graph drawn (by Graphviz's `dot` when it is
// installed; a list of nodes otherwise) and the nodes no path reached marked.
#pragma once

#include <string>

namespace Qa {

class ContentUnderTest;
struct Coverage;

class Report {
public:
    Report(const ContentUnderTest& content, const Coverage& coverage)
        : _content(content), _coverage(coverage) {}

    std::string Summary() const;
    std::string Json() const;
    // `dot` is the Graphviz program to run; an empty one (or one that fails) lists the nodes.
    std::string Html(const std::string& dot = "dot") const;

    // One build's graph in Graphviz's language, unreached nodes filled.
    std::string DotGraph(std::size_t buildIndex) const;

private:
    const ContentUnderTest& _content;
    const Coverage& _coverage;
};

}  // namespace Qa
