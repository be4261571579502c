#pragma once

#include <string>
#include <vector>

namespace testsupport {

/// Within its scope, errors written to the engine log are collected instead of failing the test.
/// Any error logged outside such a scope fails the running test.
class ExpectedErrors {
public:
    ExpectedErrors();
    ~ExpectedErrors();
    const std::vector<std::string>& Messages() const;
    bool Contains(const std::string& fragment) const;
};

} // namespace testsupport
