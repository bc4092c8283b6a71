; XO-CHIP sound check: four sounds in turn, a second each, for ever (pixelwren --machine xochip).
; Each sound is a pattern of 128 one-bit samples (AUDIO, F002, loads it from I) played at its pitch
; (PITCH VX, FX3A: 4000 * 2^((pitch - 64) / 48) samples a second) while the sound timer runs.
;   1  the ordinary tone: four samples on, four off, at pitch 64 -- 500 Hz
;   2  the same pattern at pitch 112, twice the samples a second -- 1000 Hz
;   3  half the pattern on, half off, at pitch 160 -- 125 Hz
;   4  a pulse of one sample in eight at pitch 40 -- about 354 Hz, thin
; The screen shows the sound's number in its own colour: plane 1, plane 2, both planes, plane 1.

        ld   v5, 0              ; the sound, 0..3
next:
        plane 3                 ; both planes: the clear takes all
        cls
        ld   i, patterns        ; I = patterns + 16 * sound
        ld   v0, v5
        shl  v0, v0
        shl  v0, v0
        shl  v0, v0
        shl  v0, v0
        add  i, v0
        audio                   ; the pattern at I
        ld   i, pitches
        add  i, v5
        ld   v0, [i]
        pitch v0
        ld   v0, v5             ; the planes of this sound: a jump into a table of 4-byte rows
        shl  v0, v0
        shl  v0, v0
        jp   v0, planes
planes:
        plane 1                 ; sound 1: plane 1
        jp   one
        plane 2                 ; sound 2: plane 2
        jp   one
        plane 1                 ; sound 3: both planes, one after the other (with both selected, a
        jp   two                ; sprite takes its bytes for plane 1 and then as many for plane 2)
        plane 1                 ; sound 4: plane 1
        jp   one
two:
        call number
        plane 2
one:
        call number
        ld   v0, 60             ; a second of sound, then the next
        ld   st, v0
        ld   dt, v0
wait:
        ld   v0, dt
        se   v0, 0
        jp   wait
        add  v5, 1
        ld   v0, 3
        and  v5, v0
        jp   next

number:                         ; the sound's number in the middle, on the planes selected
        ld   v1, v5
        add  v1, 1
        ld   f, v1
        ld   v2, 28
        ld   v3, 13
        drw  v2, v3, 5
        ret

pitches:
        db   64, 112, 160, 40
patterns:
        db   0xF0, 0xF0, 0xF0, 0xF0, 0xF0, 0xF0, 0xF0, 0xF0, 0xF0, 0xF0, 0xF0, 0xF0, 0xF0, 0xF0, 0xF0, 0xF0
        db   0xF0, 0xF0, 0xF0, 0xF0, 0xF0, 0xF0, 0xF0, 0xF0, 0xF0, 0xF0, 0xF0, 0xF0, 0xF0, 0xF0, 0xF0, 0xF0
        db   0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00
        db   0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80
