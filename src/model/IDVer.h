#pragma once

/// One identity-card check answer of the Chinese edition. Its fields come with the check; the profile already keeps
/// the list.
class IDVer {
public:
};
