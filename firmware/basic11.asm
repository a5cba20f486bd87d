; MORVIX BASIC, version 1.1 image (BASIC 1.1 slot).
VERSION_MINOR: equ 1
        include 'basic.asm'
