#pragma once

/// The special-deal impression log of the shop. Its fields come with the shop; the statistics already keep it.
class SpecialDealLog {
public:
};
