#pragma once

// The caption of message boxes that carry no caption of their own.
inline constexpr const char* kAppTitle = "LASER Controller";
// The main window's caption.
inline constexpr const char* kMainCaption = "LASER Controller V1.6";
