// The fixed texts written around every use of the LGEO library.
#pragma once

// LGEO's include files are written for POV-Ray 3.0; this keeps newer
// versions from warning about every line of them.
inline constexpr const char lgeoVersionOpen[] =
    "#if (version >= 3.1) #local Qn_Temp_Vers = version; #version 3.0; #end // Avoid most warnings from LGEO\n";
inline constexpr const char lgeoVersionClose[] =
    "#ifdef (Qn_Temp_Vers) #version Qn_Temp_Vers; #undef Qn_Temp_Vers #end\n";

// Turns an LGEO model into LDraw units and axes.
inline constexpr const char lgeoPlacement[] =
    "\tmatrix <0,0,-20/LG_BRICK_WIDTH, -20/LG_BRICK_WIDTH,0,0, 0,-24/LG_BRICK_HEIGHT,0, 0,0,0>\n";
