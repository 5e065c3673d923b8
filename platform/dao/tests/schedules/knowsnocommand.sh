#!/bin/sh
# A layer's program older than every command the explorer sends it, as an
# explorer's tests see one: each command is answered as one it does not know.
while read -r command rest; do
  echo "error 0 unknown command $command"
done
