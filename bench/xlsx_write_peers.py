#!/usr/bin/python3
"""Times other writers on the cells of bench_xlsx_write (the same generator).

    /usr/bin/python3 bench/xlsx_write_peers.py [--ours BENCH] [--repeat N] [openpyxl] [libreoffice] [exceljs]

openpyxl: write-only workbook, append rows, save. LibreOffice: headless soffice
through UNO, one setDataArray over A1:J100000, then store as XLSX; the start
of soffice is not counted. ExcelJS: its streaming workbook writer, pinned in
bench/exceljs (run `npm ci` there first); node's start and the data generation
are not counted. With --ours, the bench_xlsx_write executable of an optimized
build runs in the same rounds, so every writer meets the same machine load.
Each line gives wall and CPU time (CPU of every thread of the writing process)
and the load average. Run by hand; CI runs none of this.
"""
import json
import os
import subprocess
import sys
import tempfile
import time

ROWS, COLUMNS, POOL = 100000, 10, 500
SYLLABLES = ["ka", "lo", "mi", "ne", "ru", "sa", "to", "vi", "zo", "be"]


def pool_word(i):
    return SYLLABLES[i % 10] + SYLLABLES[(i // 10) % 10] + SYLLABLES[(i // 100) % 10]


def rows():
    state = 0x2545F4914F6CDD1D
    mask = (1 << 64) - 1

    def nxt():
        nonlocal state
        state = (state * 6364136223846793005 + 1442695040888963407) & mask
        return state >> 33

    out = []
    for r in range(1, ROWS + 1):
        row = []
        for c in range(COLUMNS):
            u = nxt() % 100
            if u < 70:
                row.append(float(40000 + nxt() % 8000) if u < 7 else (nxt() % 2000000) / 100.0)
            else:
                row.append(pool_word(nxt() % POOL) if u < 85 else "t%dc%d" % (r, c))
        out.append(row)
    return out


def process_cpu(pid):
    """User and system seconds of a running process and its descendants, all
    their threads: soffice runs as a child of the process started."""
    parents, seconds = {}, {}
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open("/proc/%s/stat" % entry) as f:
                fields = f.read().rsplit(")", 1)[1].split()
        except OSError:
            continue
        parents[int(entry)] = int(fields[1])
        seconds[int(entry)] = (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")
    total = 0.0
    for p in seconds:
        q = p
        while q in parents and q != pid and q > 1:
            q = parents[q]
        if q == pid:
            total += seconds[p]
    return total


def time_openpyxl(data, path):
    import openpyxl
    start, cpu = time.perf_counter(), time.process_time()
    wb = openpyxl.Workbook(write_only=True)
    ws = wb.create_sheet("Data")
    for row in data:
        ws.append(row)
    wb.save(path)
    return time.perf_counter() - start, time.process_time() - cpu


def time_libreoffice(data, path):
    import uno
    from com.sun.star.beans import PropertyValue
    profile = tempfile.mkdtemp(prefix="ks_lo_profile_")
    proc = subprocess.Popen(["soffice", "--headless", "--invisible", "--norestore",
                             "-env:UserInstallation=file://" + profile,
                             "--accept=socket,host=127.0.0.1,port=2083;urp;"])
    try:
        local = uno.getComponentContext()
        resolver = local.ServiceManager.createInstanceWithContext("com.sun.star.bridge.UnoUrlResolver", local)
        for _ in range(600):
            try:
                ctx = resolver.resolve("uno:socket,host=127.0.0.1,port=2083;urp;StarOffice.ComponentContext")
                break
            except Exception:
                time.sleep(0.5)
        desktop = ctx.ServiceManager.createInstanceWithContext("com.sun.star.frame.Desktop", ctx)
        hidden = PropertyValue()
        hidden.Name, hidden.Value = "Hidden", True
        doc = desktop.loadComponentFromURL("private:factory/scalc", "_blank", 0, (hidden,))
        cells = tuple(tuple(row) for row in data)
        start, cpu = time.perf_counter(), process_cpu(proc.pid) + time.process_time()
        sheet = doc.Sheets.getByIndex(0)
        sheet.getCellRangeByName("A1:J%d" % ROWS).setDataArray(cells)
        fmt = PropertyValue()
        fmt.Name, fmt.Value = "FilterName", "Calc MS Excel 2007 XML"
        doc.storeToURL("file://" + path, (fmt,))
        elapsed = time.perf_counter() - start
        # soffice's own CPU plus this side of the UNO bridge.
        used = process_cpu(proc.pid) + time.process_time() - cpu
        doc.close(True)
        return elapsed, used
    finally:
        proc.terminate()
        proc.wait(60)


def time_exceljs(data, path):
    here = os.path.join(os.path.dirname(os.path.abspath(__file__)), "exceljs")
    out = subprocess.run(["node", os.path.join(here, "write.js"), path], check=True,
                         capture_output=True, text=True, cwd=here).stdout.split()
    # "exceljs <ms> ms <bytes> bytes (CPU <ms> ms)"
    return float(out[1]) / 1000.0, float(out[6]) / 1000.0


def time_ours(bench, path):
    """bench_xlsx_write's mean over its iterations; it writes into TMPDIR."""
    env = dict(os.environ, TMPDIR=os.path.dirname(path))
    out = subprocess.run([bench, "--benchmark_format=json"], check=True, capture_output=True,
                         text=True, env=env).stdout
    run = json.loads(out)["benchmarks"][0]
    os.replace(os.path.join(os.path.dirname(path), "ks_bench_xlsx_written.xlsx"), path)
    return run["real_time"] / 1000.0, run["cpu_time"] / 1000.0


def main():
    args = sys.argv[1:]
    bench, repeat = None, 1
    if "--ours" in args:
        i = args.index("--ours")
        bench = os.path.abspath(args[i + 1])
        del args[i:i + 2]
    if "--repeat" in args:
        i = args.index("--repeat")
        repeat = int(args[i + 1])
        del args[i:i + 2]
    which = args or ["openpyxl", "libreoffice", "exceljs"]
    data = rows()
    out = tempfile.mkdtemp(prefix="ks_peers_")
    writers = {"openpyxl": lambda p: time_openpyxl(data, p),
               "libreoffice": lambda p: time_libreoffice(data, p),
               "exceljs": lambda p: time_exceljs(data, p)}
    if bench:
        writers["ours"] = lambda p: time_ours(bench, p)
        which = ["ours"] + which
    for round_ in range(1, repeat + 1):
        for name in which:
            path = os.path.join(out, name + ".xlsx")
            wall, cpu = writers[name](path)
            print("round %d %-11s wall %6.0f ms  CPU %6.0f ms  %d bytes  load %.1f" %
                  (round_, name, wall * 1000, cpu * 1000, os.path.getsize(path), os.getloadavg()[0]),
                  flush=True)


if __name__ == "__main__":
    main()
