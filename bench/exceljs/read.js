// Times ExcelJS's streaming reader on a package of bench_xlsx_read (written by
// ../xlsx_read_peer_files.py), visiting every value.
// Usage: node read.js <file.xlsx> [runs]; prints one line a run:
// "exceljs-read <ms> ms <cells> cells <checksum> (CPU <ms> ms, peak RSS <MB> MB)".
'use strict';
const ExcelJS = require('exceljs');

async function readOnce(path) {
  const reader = new ExcelJS.stream.xlsx.WorkbookReader(path, {
    sharedStrings: 'cache',
    styles: 'cache',
    hyperlinks: 'ignore',
    worksheets: 'emit',
    entries: 'emit',
  });
  let cells = 0;
  let checksum = 0;
  for await (const sheet of reader) {
    for await (const row of sheet) {
      row.eachCell({ includeEmpty: false }, (cell) => {
        const v = cell.value;
        ++cells;
        if (typeof v === 'number') checksum += v;
        else if (typeof v === 'string') checksum += v.length;
        else if (v instanceof Date) checksum += 1;
        else if (typeof v === 'boolean') checksum += v ? 1 : 0;
        else if (v && typeof v === 'object' && v.richText) checksum += v.richText.length;
      });
    }
  }
  return { cells, checksum };
}

async function main() {
  const path = process.argv[2];
  const runs = Number(process.argv[3] || 3);
  for (let i = 0; i < runs; ++i) {
    const cpuStart = process.cpuUsage();
    const start = process.hrtime.bigint();
    const { cells, checksum } = await readOnce(path);
    const ms = Number(process.hrtime.bigint() - start) / 1e6;
    const cpu = process.cpuUsage(cpuStart);
    const peakMb = process.resourceUsage().maxRSS / 1024;
    console.log(`exceljs-read ${ms.toFixed(0)} ms ${cells} cells ${checksum.toFixed(2)} ` +
                `(CPU ${((cpu.user + cpu.system) / 1000).toFixed(0)} ms, peak RSS ${peakMb.toFixed(0)} MB)`);
  }
}

main().catch((e) => { console.error(e); process.exit(1); });
