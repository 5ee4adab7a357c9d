#pragma once

#include "settings/Options.h"

// The countdown program's settings: its own key, section "Options". Each value is declared once
// here with its name, type and default and read and written through the typed accessors of
// settings/Options.h.
namespace CountdownOpt {

inline constexpr char KeyPath[] = "Software\\Quillmere Corporation\\Clepsa";
inline constexpr char Options[] = "Options";

inline constexpr TColor Lime = 0x00FF00;
inline constexpr TColor Navy = 0x800000;
inline constexpr TColor White = 0xFFFFFF;

// The last countdown confirmed in the start dialog.
inline constexpr Setting<int> HH{Options, "HH", 0};
inline constexpr Setting<int> MM{Options, "MM", 5};
inline constexpr Setting<int> SS{Options, "SS", 0};
inline constexpr Setting<QString> Media{Options, "Media", ""};
inline constexpr Setting<QString> Message{Options, "Message", ""};
// "Nope" once the start dialog was confirmed or "fanfare.wav" was proposed.
inline constexpr Setting<QString> Virgin{Options, "Virgin", "yes"};
// Written "first" at the start of every save.
inline constexpr Setting<QString> FirstTime{Options, "FirstTime", ""};
inline constexpr Setting<bool> Repeat{Options, "Repeat", false};
inline constexpr Setting<bool> StayOnTop{Options, "StayOnTop", true};
inline constexpr Setting<bool> ShowHours{Options, "ShowHours", true};
inline constexpr Setting<bool> Transparent{Options, "Transparent", false};
inline constexpr Setting<bool> ShowButtons{Options, "ShowButtons", true};
inline constexpr Setting<bool> ShowBorder{Options, "ShowBorder", true};
inline constexpr Setting<bool> Maximize{Options, "Maximize", false};
inline constexpr Setting<TColor> ColorDigit{Options, "ColorDigit", Lime};
inline constexpr Setting<TColor> ColorBack{Options, "ColorBack", Navy};
// The main window's placement (WindowPlacement text).
inline constexpr Setting<QString> frmMainTimer{Options, "frmMainTimer", ""};

} // namespace CountdownOpt
