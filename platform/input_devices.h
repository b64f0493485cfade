#pragma once
// The input system that the settings object's devices come from; the
// devices themselves (open, poll, the scan for bound actions, the
// controller's axes and hats) are the settings object's methods
// (platform/settings.h).

struct InputSystem;

// --- the input system ----------------------------------------------------------
// Creates the input system and keeps it for the devices (start-up, before
// SettingsOpenDevices). Returns it, or null when it cannot be made; a second
// call returns the one already made.
InputSystem* directinput_create();
// The kept input system, null before directinput_create.
InputSystem* directinput_object();
// Drops the kept system (shutdown). Devices still open keep it alive.
void directinput_release();

// Scan codes of the modifier keys: left and right Ctrl, Shift and Alt.
constexpr int kLeftCtrl = 29, kLeftShift = 42, kRightShift = 54, kLeftAlt = 56;
constexpr int kRightCtrl = 157, kRightAlt = 184;
