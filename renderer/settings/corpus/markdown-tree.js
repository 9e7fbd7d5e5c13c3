// A Markdown text as the tree of its sections: nodes of `{title, level, content, children}`.

const HEADING = /^(#{1,6})\s+(\S.*)$/;

/** The root has level 0 and holds what stands before the first heading. */
export function parseMarkdownTree(text) {
  const root = { title: '(문서)', level: 0, lines: [], children: [] };
  const open = [root];
  for (const line of text.split(/\r?\n/)) {
    const [, marks, title] = line.match(HEADING) ?? [];
    if (!marks) {
      open.at(-1).lines.push(line);
      continue;
    }
    while (open.at(-1).level >= marks.length) open.pop();
    const section = { title: title.trimEnd(), level: marks.length, lines: [], children: [] };
    open.at(-1).children.push(section);
    open.push(section);
  }
  return finished(root);
}

function finished({ title, level, lines, children }) {
  const content = lines.slice(lines.findIndex(Boolean), lines.findLastIndex(Boolean) + 1).join('\n');
  return { title, level, content, children: children.map(finished) };
}

/** A node with everything below it, as Markdown again. */
export function flattenNode({ title, level, content, children }) {
  const heading = level > 0 && `${'#'.repeat(level)} ${title}`;
  return [heading, content, ...children.map(flattenNode)].filter(Boolean).join('\n\n');
}
