#pragma once
// The command ship's power: the outputs of the nuclear and the solar
// reactor, the levels of the asset class's power consumers (the first
// entries of the object's value table), the demand and the surplus, the
// change of one level within its consumer's limits, and the re-balancing
// when the output does not cover the demand, with the officers' reports
// that go with them. The Logistix power page, the HUD's power test and the
// medibay ask for the changes; the main loop re-balances while the surplus
// is negative.

struct PlayerAssets;

// The value table's power levels (entries 0-23); only consumers 0-18 can
// be changed.
constexpr int PAPI_POWER_LEVELS = 24;
constexpr int PAPI_ADJUSTABLE_CONSUMERS = 19;

// Level n (0-23) of the power table; 0 outside or without the object.
int papi_power_level(const PlayerAssets* p, int n);
// The level of the consumer of fixed system name k (papi_system_index);
// 0 when the class lacks it.
int papi_system_power(PlayerAssets* p, int k);

// The rated outputs of the reactor (0 while it is stopped, 100 while it
// runs at a new game) and of the solar reactor.
int papi_rated_reactor_output(const PlayerAssets* p);
int papi_rated_solar_output(const PlayerAssets* p);
// The rated reactor output scaled by the weakest of the reactor (51), the
// reactor core (54) and the reactor cooling system (50), in percent; the
// rated solar output scaled by the solar reactor (53); their sum (16-bit).
int papi_reactor_output(PlayerAssets* p);
int papi_auxiliary_output(PlayerAssets* p);
int papi_power_output(PlayerAssets* p);
// The sum of the class's consumers' levels, minimum and maximum levels
// (16-bit each).
int papi_power_demand(PlayerAssets* p);
int papi_power_min_total(PlayerAssets* p);
int papi_power_max_total(PlayerAssets* p);
// Output less demand, signed 16-bit: negative is a shortage (bit 15 set).
int papi_power_surplus(PlayerAssets* p);

// Changes the level of consumer i (0-18; nothing otherwise) by n: a rise
// takes a level below the minimum to the minimum at once and is held to
// the maximum, a fall below the minimum switches the consumer off (0).
// Then the power is re-balanced, and the officer who answers for the
// consumer, when on station, reports it switched on or off (once while
// that report's event stands).
void papi_adjust_power(PlayerAssets* p, int consumer, int change);
// Re-balances the power. In EVACUATE launch control is given its minimum
// first, the other consumers cut to their minimum from the last one up as
// far as that needs. A surplus of 0 or less cuts consumers to their
// minimum from the last one up while it is negative (report 412), then
// switches them off (413 when that made up for it, 414 when not); a
// positive surplus gives 422, again after every shortage. The chief
// engineer reports it when on station, once while its event stands.
void papi_rebalance_power(PlayerAssets* p);
