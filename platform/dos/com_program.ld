/* A flat .COM image: DOS loads it at offset 100h of its segment and jumps to its first
   byte, so the entry code comes first. .bss follows the image and is not part of it; the
   start-up code clears it. The stack grows down from the top of the segment. */

OUTPUT_FORMAT("elf32-i386")
OUTPUT_ARCH(i386)
ENTRY(_start)
EXTERN(_start)

SECTIONS
{
  . = 0x100;
  .text : {
    KEEP(*(.text.entry))
    *(.text .text.*)
  }
  .rodata : { *(.rodata .rodata.*) }
  .data : { *(.data .data.*) }
  /* Constructors that would have to run at start-up: there must be none. */
  .init_array : { *(.init_array .init_array.* .ctors .ctors.*) }
  .bss (NOLOAD) : {
    __bss_start = .;
    *(.bss .bss.* COMMON)
    __bss_end = .;
  }
  /DISCARD/ : { *(.comment) *(.note .note.*) *(.eh_frame .eh_frame_hdr) }
}

ASSERT(SIZEOF(.init_array) == 0, "a global needs dynamic initialisation")
ASSERT(__bss_end <= 0xF000, "the program, its data and 4 KiB of stack must fit in 64 KiB")
