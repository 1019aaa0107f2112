#!/bin/sh
# dosbox16.sh CYCLES - prints the sections of the DOSBox configuration that
# the DOS program is timed and tested under: core=normal at the given cycles,
# no window, no sound and no devices beside the disk. The caller appends its
# [autoexec], and the tests a [serial] section.
cat <<CONF
[sdl]
fullscreen=false
output=surface
[dosbox]
memsize=16
[cpu]
core=normal
cycles=$1
[mixer]
nosound=true
[speaker]
pcspeaker=false
tandy=off
disney=false
[sblaster]
sbtype=none
oplmode=none
[gus]
gus=false
[midi]
mpu401=none
mididevice=none
[joystick]
joysticktype=none
CONF
