// Times ExcelJS's streaming writer on the cells of bench_xlsx_write (the same generator as
// xlsx_write_peers.py). Usage: node write.js <output.xlsx>; prints "exceljs <ms> ms <bytes> bytes (CPU <ms> ms)".
'use strict';
const fs = require('fs');
const ExcelJS = require('exceljs');

const ROWS = 100000, COLUMNS = 10, POOL = 500;
const SYLLABLES = ['ka', 'lo', 'mi', 'ne', 'ru', 'sa', 'to', 'vi', 'zo', 'be'];
const poolWord = (i) => SYLLABLES[i % 10] + SYLLABLES[Math.floor(i / 10) % 10] + SYLLABLES[Math.floor(i / 100) % 10];

function rows() {
  let state = 0x2545F4914F6CDD1Dn;
  const mask = (1n << 64n) - 1n;
  const next = () => {
    state = (state * 6364136223846793005n + 1442695040888963407n) & mask;
    return Number(state >> 33n);
  };
  const out = [];
  for (let r = 1; r <= ROWS; ++r) {
    const row = [];
    for (let c = 0; c < COLUMNS; ++c) {
      const u = next() % 100;
      if (u < 70)
        row.push(u < 7 ? 40000 + (next() % 8000) : (next() % 2000000) / 100);
      else
        row.push(u < 85 ? poolWord(next() % POOL) : `t${r}c${c}`);
    }
    out.push(row);
  }
  return out;
}

async function main() {
  const path = process.argv[2];
  const data = rows();
  const cpuStart = process.cpuUsage();
  const start = process.hrtime.bigint();
  const workbook = new ExcelJS.stream.xlsx.WorkbookWriter({ filename: path, useSharedStrings: true });
  const sheet = workbook.addWorksheet('Data');
  for (const row of data)
    sheet.addRow(row).commit();
  sheet.commit();
  await workbook.commit();
  const ms = Number(process.hrtime.bigint() - start) / 1e6;
  const cpu = process.cpuUsage(cpuStart);
  const cpuMs = (cpu.user + cpu.system) / 1000;
  console.log(`exceljs ${ms.toFixed(0)} ms ${fs.statSync(path).size} bytes (CPU ${cpuMs.toFixed(0)} ms)`);
}

main().catch((e) => { console.error(e); process.exit(1); });
