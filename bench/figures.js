// What the scripts here share. They print their figures like tallydesk-bench, and exit with 1 when one misses
// its target.

import fs from 'node:fs';

/** The processes that `pid` started. */
export const childrenOf = (pid) =>
  fs
    .readdirSync(`/proc/${pid}/task`)
    .flatMap((task) => fs.readFileSync(`/proc/${pid}/task/${task}/children`, 'utf8').match(/\d+/g) ?? [])
    .map(Number);

export const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

/** `floor` is `{name, value}`: what the same work costs without our code. A figure may have no target. */
export function report({ name, value, unit = 'ms', target, floor }) {
  const met = target === undefined || value <= target;
  if (!met) process.exitCode = 1;
  const fixed = (number, width) => number.toFixed(2).padStart(width);
  const verdict = target === undefined ? '' : `target ${fixed(target, 8)} ${met ? 'met' : 'MISSED'}`;
  const ratio = floor ? `${fixed(value / floor.value, 5)} x ${floor.name} (${floor.value.toFixed(2)})` : '';
  console.log(
    `  ${name.padEnd(44)} ${fixed(value, 9)} ${unit.padEnd(3)} ${verdict.padEnd(22)} ${ratio}`.trimEnd(),
  );
}
