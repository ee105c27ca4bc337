// Times SheetJS SSF and numfmt on W4, the number-format workload of
// bench_numfmt (BM_W4): the same codes over the same values, en-US.
// Usage: node peers.mjs [passes]   prints "<peer> <wall ms> ms CPU <ms> ms <pairs> pairs" a pass
//        node peers.mjs --dump     prints "code<TAB>value<TAB>ssf<TAB>numfmt" per pair
import { createRequire } from 'module';
import * as numfmt from 'numfmt';

const SSF = createRequire(import.meta.url)('ssf');

// Kept in step with kW4Codes of bench_numfmt.cpp.
const CODES = [
  ['General', 'n'],
  ['0', 'n'],
  ['0.00', 'n'],
  ['#,##0', 'n'],
  ['#,##0.00', 'n'],
  ['0%', 'n'],
  ['0.00%', 'n'],
  ['0.00E+00', 'n'],
  ['##0.0E+0', 'n'],
  ['# ?/?', 'n'],
  ['# ??/??', 'n'],
  ['$#,##0.00_);($#,##0.00)', 'n'],
  ['$#,##0.00;[Red]-$#,##0.00', 'n'],
  ['_-* #,##0.00_-;-* #,##0.00_-;_-* "-"??_-;_-@_-', 'n'],
  ['[Blue][>=1000]#,##0;[Red][<0]-0.00;0.00', 'n'],
  ['#,##0.0,,"M"', 'n'],
  ['000-00-0000', 'n'],
  ['0.00;-0.00;"zero";"text: "@', 'n'],
  ['yyyy-mm-dd', 'd'],
  ['dd/mm/yyyy', 'd'],
  ['d-mmm-yy', 'd'],
  ['dddd, mmmm d, yyyy', 'd'],
  ['hh:mm:ss', 'd'],
  ['h:mm AM/PM', 'd'],
  ['[h]:mm:ss', 'd'],
  ['mm:ss.0', 'd'],
  ['yyyy-mm-dd hh:mm:ss', 'd'],
  ['m/d/yy h:mm', 'd'],
  ['@', 't'],
  ['0.00;-0.00;"zero";"text: "@', 't'],
];
const VALUES = 1000;
const POWERS = [1, 10, 100, 1000, 10000, 100000, 1000000, 10000000];

function number(i) {
  if (i % 50 === 0) return 0;
  const m = (i * 7919 + 13) % 200003;
  const k = i % 11;
  const v = k < 8 ? m / POWERS[k] : m * POWERS[k - 7];
  return i % 3 === 1 ? -v : v;
}

function date(i) {
  return (1 + (i * 7919) % 73000) + ((i * 104729) % 86400) / 86400;
}

function text(i) {
  return 'Item ' + (i % 200);
}

const PAIRS = [];
for (const [code, family] of CODES) {
  for (let i = 0; i < VALUES; ++i)
    PAIRS.push([code, family === 'n' ? number(i) : family === 'd' ? date(i) : text(i)]);
}

// A peer that throws on a pair shows its message instead of a text.
function safely(f, code, value) {
  try {
    return String(f(code, value));
  } catch (e) {
    return '!' + (e && e.message ? e.message : String(e)).split('\n')[0];
  }
}

const PEERS = {
  ssf: (code, value) => SSF.format(code, value),
  numfmt: (code, value) => numfmt.format(code, value),
};

function pass(f) {
  let length = 0;
  for (const [code, value] of PAIRS) length += safely(f, code, value).length;
  return length;
}

function main() {
  if (process.argv[2] === '--dump') {
    const out = [];
    for (const [code, value] of PAIRS) {
      const v = typeof value === 'number' ? value.toPrecision(17) : value;
      out.push([code, v, safely(PEERS.ssf, code, value), safely(PEERS.numfmt, code, value)].join('\t'));
    }
    process.stdout.write(out.join('\n') + '\n');
    return;
  }
  const passes = Number(process.argv[2] || 20);
  for (const [name, f] of Object.entries(PEERS)) {
    // Warm-up passes let the JIT settle and fill the peers' own caches.
    for (let i = 0; i < 3; ++i) pass(f);
    const cpuStart = process.cpuUsage();
    const start = process.hrtime.bigint();
    let sink = 0;
    for (let i = 0; i < passes; ++i) sink += pass(f);
    const ms = Number(process.hrtime.bigint() - start) / 1e6 / passes;
    const cpu = process.cpuUsage(cpuStart);
    const cpuMs = (cpu.user + cpu.system) / 1000 / passes;
    console.log(`${name} ${ms.toFixed(3)} ms CPU ${cpuMs.toFixed(3)} ms ${PAIRS.length} pairs (${sink})`);
  }
}

main();
