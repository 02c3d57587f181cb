/* The program's version, in the one place that the window's title and credit
   line, the version resource (resources/marrowkit.rc) and the release
   packages (scripts/release.sh) take it from. Plain macros, so that the
   resource compiler reads this file too. */
#ifndef MARROWKIT_APP_VERSION_H
#define MARROWKIT_APP_VERSION_H

/* As the title shows it: "Marrowkit v3.05b1". */
#define MARROWKIT_VERSION "3.05b1"
/* The same as numbers for the version resource: 3.05 is 3,5. */
#define MARROWKIT_VERSION_MAJOR 3
#define MARROWKIT_VERSION_MINOR 5
/* 1 while the version is a beta ("b1"), 0 for a release. */
#define MARROWKIT_PRERELEASE 1

#endif
