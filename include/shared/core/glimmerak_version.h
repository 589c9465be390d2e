// The program's version, as printed by --version and in verbose reports.
#pragma once

#define GLIMMERAK_VERSION_STRING "v3.0.426"
#define GLIMMERAK_VERSION_LINE "Glimmerak " GLIMMERAK_VERSION_STRING
