// Processor time of a browser's processes from /proc: its renderers' and all of them, in clock
// ticks, for the web test's bound and the page's probe (bench/web_probe.mjs).
import { readFileSync, readdirSync } from 'node:fs';

export const TICKS_PER_SECOND = 100;  // CLK_TCK on Linux

function processes() {
  const out = [];
  for (const name of readdirSync('/proc')) {
    if (!/^\d+$/.test(name)) continue;
    try {
      const stat = readFileSync(`/proc/${name}/stat`, 'utf8');
      const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      const cmdline = readFileSync(`/proc/${name}/cmdline`, 'utf8');
      out.push({ pid: Number(name), ppid: Number(fields[1]),
                 ticks: Number(fields[11]) + Number(fields[12]),
                 renderer: cmdline.includes('--type=renderer') });
    } catch (e) { /* gone meanwhile */ }
  }
  return out;
}

// The ticks of every process below rootPid (itself not counted): the renderers' and all.
export function treeTicks(rootPid) {
  const all = processes();
  const tree = new Set([rootPid]);
  for (let grew = true; grew;) {
    grew = false;
    for (const p of all) {
      if (!tree.has(p.pid) && tree.has(p.ppid)) { tree.add(p.pid); grew = true; }
    }
  }
  const mine = all.filter((p) => tree.has(p.pid) && p.pid !== rootPid);
  const sum = (list) => list.reduce((total, p) => total + p.ticks, 0);
  return { renderer: sum(mine.filter((p) => p.renderer)), all: sum(mine) };
}

// The processor time of the renderers and of all below rootPid over `ms`, in per cent of a core.
export async function cpuPercent(rootPid, ms) {
  const before = treeTicks(rootPid);
  const t0 = process.hrtime.bigint();
  await new Promise((resolve) => setTimeout(resolve, ms));
  const after = treeTicks(rootPid);
  const seconds = Number(process.hrtime.bigint() - t0) / 1e9;
  const percent = (k) => 100 * (after[k] - before[k]) / TICKS_PER_SECOND / seconds;
  return { renderer: percent('renderer'), all: percent('all') };
}
