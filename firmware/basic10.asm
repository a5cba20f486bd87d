; MORVIX BASIC, version 1.0 image (BASIC 1.0 slot).
VERSION_MINOR: equ 0
        include 'basic.asm'
