#!/usr/bin/env bash
# A private CUPS scheduler for the print tests and the demo, with one PDF queue, all of it under
# DIR (configuration, spool, logs, socket); the machine's own CUPS set-up is not touched.
#
#   scripts/cups-test-server.sh start DIR   # prints the variables to export, e.g.
#                                           #   CUPS_SERVER=DIR/cups.sock
#                                           #   REPCORE_TEST_PRINTER=RepcorePDF
#                                           #   REPCORE_TEST_PDF=DIR/out/job.pdf
#   eval "$(scripts/cups-test-server.sh start DIR)"
#   scripts/cups-test-server.sh stop DIR
#
# The queue RepcorePDF writes each job, as the PDF that Qt hands over, to DIR/out/job.pdf (a
# file: device; the driver is the CUPS-PDF printer description with a pass-through filter (gziptoany), so
# the paper sizes, colour modes and resolutions are those of a real PDF printer). Exits non-zero
# with a reason on stderr when the scheduler cannot start.
set -euo pipefail

cmd=${1:-}
dir=${2:-}
[ -n "$cmd" ] && [ -n "$dir" ] || { echo "usage: $0 start|stop DIR" >&2; exit 2; }
queue=RepcorePDF

stop() {
  if [ -f "$dir/cupsd.pid" ]; then
    pid=$(cat "$dir/cupsd.pid")
    kill "$pid" 2>/dev/null || true
    for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    rm -f "$dir/cupsd.pid"
  fi
}

case "$cmd" in
stop)
  stop
  exit 0 ;;
start) ;;
*) echo "usage: $0 start|stop DIR" >&2; exit 2 ;;
esac

command -v cupsd >/dev/null || PATH=$PATH:/usr/sbin
command -v cupsd >/dev/null || { echo "cupsd is not installed (package cups)" >&2; exit 1; }
command -v lpadmin >/dev/null || { echo "lpadmin is not installed (package cups-client)" >&2; exit 1; }
ppd_src=/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd
[ -f "$ppd_src" ] || { echo "$ppd_src is missing (package printer-driver-cups-pdf)" >&2; exit 1; }

stop
dir=$(mkdir -p "$dir" && cd "$dir" && pwd)
rm -rf "$dir/etc" "$dir/spool" "$dir/cache" "$dir/state" "$dir/log" "$dir/tmp"
mkdir -p "$dir/etc/ppd" "$dir/spool/tmp" "$dir/cache" "$dir/state" "$dir/log" "$dir/out"
chmod 0777 "$dir/out"
sock="$dir/cups.sock"

cat > "$dir/etc/cupsd.conf" <<CONF
Listen $sock
LogLevel ${REPCORE_CUPS_LOGLEVEL:-warn}
Browsing No
WebInterface No
DefaultAuthType None
Printcap $dir/etc/printcap
<Location />
  Order allow,deny
  Allow all
</Location>
<Location /admin>
  Order allow,deny
  Allow all
</Location>
<Policy default>
  <Limit All>
    Order deny,allow
    Allow all
  </Limit>
</Policy>
CONF

cat > "$dir/etc/cups-files.conf" <<CONF
ServerRoot $dir/etc
RequestRoot $dir/spool
TempDir $dir/spool/tmp
CacheDir $dir/cache
StateDir $dir/state
AccessLog $dir/log/access_log
ErrorLog $dir/log/error_log
PageLog $dir/log/page_log
FileDevice Yes
SystemGroup root
CONF

# The PDF printer's description, taking PDF as it comes.
sed '/^\*PCFileName:/a *cupsFilter2: "application/pdf application/pdf 0 gziptoany"' "$ppd_src" > "$dir/etc/repcore-pdf.ppd"

cupsd -t -c "$dir/etc/cupsd.conf" -s "$dir/etc/cups-files.conf" >"$dir/log/cupsd.out" 2>&1 || {
  echo "cupsd refuses its configuration: $(tr '\n' ' ' < "$dir/log/cupsd.out")" >&2
  exit 1
}
# In the foreground of a process of its own, so that stop ends exactly this scheduler.
setsid cupsd -f -c "$dir/etc/cupsd.conf" -s "$dir/etc/cups-files.conf" >>"$dir/log/cupsd.out" 2>&1 </dev/null &
echo $! > "$dir/cupsd.pid"
for _ in $(seq 100); do [ -S "$sock" ] && break; sleep 0.1; done
[ -S "$sock" ] || { echo "cupsd did not open $sock: $(tail -3 "$dir/log/error_log" 2>/dev/null | tr '\n' ' ')" >&2; stop; exit 1; }

export CUPS_SERVER="$sock"
lpadmin -p "$queue" -E -v "file://$dir/out/job.pdf" -P "$dir/etc/repcore-pdf.ppd" -o printer-is-shared=false >/dev/null 2>&1 || {
  echo "lpadmin could not add the queue: $(lpadmin -p "$queue" -E -v "file://$dir/out/job.pdf" -P "$dir/etc/repcore-pdf.ppd" 2>&1 | tr '\n' ' ')" >&2
  stop
  exit 1
}
lpadmin -d "$queue" >/dev/null 2>&1 || true

echo "CUPS_SERVER=$sock"
echo "REPCORE_TEST_PRINTER=$queue"
echo "REPCORE_TEST_PDF=$dir/out/job.pdf"
