#!/bin/sh
# Placeholder: the demo runs once the emulator and the program frame exist.
echo "demo: not yet available"
