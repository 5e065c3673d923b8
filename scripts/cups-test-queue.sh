#!/usr/bin/env bash
# Starts the CUPS scheduler when it is not running and adds the queue
# "VantryPDF" (cups-pdf, text kept as text) that the print tests send jobs
# through. Both need root; where CUPS is not installed it does nothing, and
# the CUPS tests then skip.
set -u
command -v cupsd >/dev/null 2>&1 || exit 0
running() { lpstat -r 2>/dev/null | grep -qx "scheduler is running"; }
if ! running; then
  if [ "$(id -u)" -ne 0 ]; then
    echo "cups-test-queue: the CUPS scheduler is not running; start it as root" >&2
    exit 0
  fi
  cupsd
  # Until it runs, however loaded the machine is; ten minutes only guard
  # against a scheduler that never comes up.
  for _ in $(seq 6000); do running && break; sleep 0.1; done
fi
if ! lpstat -v VantryPDF >/dev/null 2>&1; then
  ppd=/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd
  if [ ! -f "$ppd" ]; then
    echo "cups-test-queue: printer-driver-cups-pdf is not installed" >&2
    exit 0
  fi
  lpadmin -p VantryPDF -v cups-pdf:/ -E -P "$ppd" -o pdftops-renderer-default=pdftocairo 2>/dev/null \
    || echo "cups-test-queue: could not add the queue VantryPDF" >&2
fi
exit 0
