; Wrenball for CHIP-8: the same game for the classic machine (pixelwren --machine chip8).
;   key 4 moves the paddle left, key 6 right (keypad 4 and 6, or Q and E with --keys laptop);
;   the ball bounces off the walls and the top bar; each hit scores a point and clicks,
;   the left half of the paddle sends the ball left, the right half right;
;   a ball that passes the paddle is lost (a longer tone); three balls make a game;
;   after ten points the ball goes faster;
;   when the last ball is lost the paddle goes, and key 0 (keypad 0, or X with --keys laptop),
;   pressed and released, starts a new game.
; The score is the number on the top left, the balls left the one on the top right.
; What it takes from CHIP-8: keys with the values 0..F, timers that count down at 60 Hz (a frame
; of the game is VB ticks of the delay timer), and FX0A's press and release.
;
; Registers: V0-V2 scratch (and the score's decimal digits), V3 V4 the ball's place,
; V5 V6 its step in x and y (1 or 255), V7 the paddle's x, V8 its y, V9 the score,
; VA the balls left, VB the ticks a frame lasts, VC VD drawing places, VE the frames until
; a new ball falls.

PADDLE_Y  EQU 30
PADDLE_R  EQU 56         ; the paddle is 8 wide: x 0..56, in steps of 2
BALL_R    EQU 62         ; the ball is 2x2: x 0..62
BALL_TOP  EQU 7          ; under the bar on row 6
BALL_HIT  EQU PADDLE_Y - 2
BALL_LOST EQU PADDLE_Y + 1
SERVE_FRAMES EQU 15

new_game:
        cls
        ld   v9, 0
        ld   va, 3
        ld   vb, 5
        ld   v7, 28
        ld   v8, PADDLE_Y
        ld   i, bar
        ld   vc, 0
        ld   vd, 6
bar_loop:
        drw  vc, vd, 1
        add  vc, 8
        se   vc, 64
        jp   bar_loop
        ld   i, ball
        ld   vc, 54
        ld   vd, 2
        drw  vc, vd, 2          ; a ball beside the balls left
        call draw_score
        call draw_balls_left
        ld   i, paddle
        drw  v7, v8, 2

; A new ball stands at the top for SERVE_FRAMES frames (the paddle moves meanwhile), then
; falls towards the paddle, to the left or to the right.
serve:
        rnd  v3, 31
        add  v3, 16             ; x 16..47
        ld   v4, BALL_TOP + 1
        ld   v6, 1
        ld   v5, 1
        rnd  v0, 1
        sne  v0, 0
        ld   v5, 255
        ld   i, ball
        drw  v3, v4, 2
        ld   ve, SERVE_FRAMES

; One frame: the ball off, the paddle moved, the ball one step on and drawn again. A frame
; lasts VB ticks from the moment it sets the delay timer.
frame:
        ld   dt, vb
        se   ve, 0
        jp   serving
        ld   i, ball
        drw  v3, v4, 2
        call move_paddle
        ld   i, ball
        sne  v3, 0              ; the walls turn the ball before it moves
        ld   v5, 1
        sne  v3, BALL_R
        ld   v5, 255
        sne  v4, BALL_TOP
        ld   v6, 1
        add  v3, v5
        add  v4, v6
        sne  v4, BALL_LOST
        jp   lost
        drw  v3, v4, 2
        se   vf, 0              ; the ball overlaps the paddle: nothing else is that low
        call hit
end_frame:
        ld   v1, dt
        se   v1, 0
        jp   end_frame
        jp   frame

serving:
        call move_paddle
        add  ve, 255
        jp   end_frame

; Keys 4 and 6 move the paddle two pixels, within x 0..56.
move_paddle:
        ld   v0, 4
        sknp v0
        jp   paddle_left
        ld   v0, 6
        sknp v0
        jp   paddle_right
        ret
paddle_left:
        sne  v7, 0
        ret
        ld   v2, 254
        jp   paddle_move
paddle_right:
        sne  v7, PADDLE_R
        ret
        ld   v2, 2
paddle_move:
        ld   i, paddle
        drw  v7, v8, 2
        add  v7, v2
        drw  v7, v8, 2
        ret

; The ball was drawn over the paddle: take it off again (which mends the paddle), put it
; just above, send it up and count the point.
hit:
        drw  v3, v4, 2
        ld   v4, BALL_HIT
        ld   v6, 255
        ld   v0, v3             ; V0 = ball x + 1 - paddle x, 0..8 where they overlap
        add  v0, 1
        sub  v0, v7
        shr  v0
        shr  v0
        ld   v5, 1
        sne  v0, 0
        ld   v5, 255
        call draw_score         ; off
        se   v9, 255
        add  v9, 1
        call draw_score
        sne  v9, 10
        ld   vb, 3
        ld   v0, 2
        ld   st, v0             ; a 10 ms click at the next tick
        ld   i, ball
        drw  v3, v4, 2
        ret

; The ball passed the paddle; it is already off the screen.
lost:
        ld   v0, 15
        ld   st, v0             ; a 75 ms tone
        call draw_balls_left
        add  va, 255
        call draw_balls_left
        se   va, 0
        jp   serve
        ld   i, paddle
        drw  v7, v8, 2
        ld   v0, 60
        call wait_ticks
again:
        ld   v0, k              ; pressed and released
        se   v0, 0
        jp   again
        jp   new_game

; The score's three digits at the top left, drawn by exclusive-or: a second call takes them off.
draw_score:
        ld   i, digits
        ld   b, v9
        ld   v2, [i]            ; V0 hundreds, V1 tens, V2 ones
        ld   vc, 1
        ld   vd, 0
        ld   f, v0
        drw  vc, vd, 5
        ld   vc, 6
        ld   f, v1
        drw  vc, vd, 5
        ld   vc, 11
        ld   f, v2
        drw  vc, vd, 5
        ret

draw_balls_left:
        ld   vc, 59
        ld   vd, 0
        ld   f, va
        drw  vc, vd, 5
        ret

; Waits for V0 ticks of the 60 Hz delay timer.
wait_ticks:
        ld   dt, v0
wait_more:
        ld   v1, dt
        se   v1, 0
        jp   wait_more
        ret

digits:
        db   0, 0, 0
bar:
        db   0xFF
ball:
        db   0b11000000
        db   0b11000000
paddle:
        db   0xFF
        db   0xFF
