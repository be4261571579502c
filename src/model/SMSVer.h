#pragma once

#include <string>

/// The SMS service's answer to a code request of the Chinese edition: `Code` "OK" means the message was accepted.
class SMSVer {
public:
    std::string Code;
};
