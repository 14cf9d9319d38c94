# Writes OUT, Debian's machine-readable copyright file, from the licence
# LICENSE: its copyright line and its permission text, which Debian names
# Expat. AUTHORS and HOME_PAGE give the upstream contact and source.
file(READ ${LICENSE} licence)
if(NOT licence MATCHES "Copyright \\(c\\) ([^\n]+)")
  message(FATAL_ERROR "${LICENSE} holds no copyright line")
endif()
set(holder "${CMAKE_MATCH_1}")
string(FIND "${licence}" "Permission is hereby granted" start)
if(start LESS 0)
  message(FATAL_ERROR "${LICENSE} holds no permission text")
endif()
string(SUBSTRING "${licence}" ${start} -1 text)
string(STRIP "${text}" text)
# A field's text goes on lines indented by one blank; an empty line is " .".
string(REPLACE "\n\n" "\n.\n" text "${text}")
string(REPLACE "\n" "\n " text "${text}")
file(WRITE ${OUT}
  "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"
  "Upstream-Name: Quarn\n"
  "Upstream-Contact: ${AUTHORS}\n"
  "Source: ${HOME_PAGE}\n"
  "\n"
  "Files: *\n"
  "Copyright: ${holder}\n"
  "License: Expat\n"
  " ${text}\n")
