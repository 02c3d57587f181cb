/* Added to GNU ld's default script for the i686 marrowkit.exe (INSERT keeps
   the default one): the unwind tables that the prebuilt pieces of the C and
   C++ runtimes bring (.eh_frame, about 2.3 KB) are dropped, except the two
   of crtbegin.o and crtend.o.

   Nothing reads those tables: the program throws no exception, Windows does
   not walk a 32-bit stack by them, and the static libgcc's unwinder is not
   linked (the exe holds no __register_frame_info). crtbegin.o's start-up
   code still hands the tables' start to a shared libgcc, should one be
   loaded in the process; what it finds there stays a well-formed table, its
   own entry followed by crtend.o's entry and end mark. */
SECTIONS
{
  /DISCARD/ : { EXCLUDE_FILE(*crtbegin.o *crtend.o) *(.eh_frame*) }
}
INSERT BEFORE .text;
