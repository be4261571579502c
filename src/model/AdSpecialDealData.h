#pragma once

/// One watch-an-advert deal slot of the player. Its fields come with the deal itself; the profile already keeps the
/// list, so that saves written after the deals arrive stay readable here.
class AdSpecialDealData {
public:
};
