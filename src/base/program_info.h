// Texts that name the program and where to find it.
#pragma once

// Set by the build from the project's version.
inline constexpr const char programVersion[] = QUARN_VERSION;

inline constexpr const char versionBanner[] = "QUARN16 v1.3 20010120  (C) The QUARN authors";
inline constexpr const char homePageAddress[] = "https://quarn.example.org/";
inline constexpr const char downloadPageAddress[] = "https://downloads.quarn.example.org/";
inline constexpr const char versionCheckAddress[] = "https://quarn.example.org/version?v=1.3";
inline constexpr const char contactAddress[] = "quarn@example.org";
