// The small part of Markdown that model answers and board posts use. The text is escaped first, so every
// "<" that the later steps meet is one of their own.
import { escapeMatches } from './escape.js';

const LINKABLE = /^(https?:\/\/|mailto:)/i;

export function renderMarkdown(value) {
  const fences = [];
  const text = escapeMatches(value, /[&<>]/g).replace(
    /```\w*\n?([\s\S]*?)```/g,
    (_, code) => ` <fence ${fences.push(code.replace(/^\n+|\n+$/g, '')) - 1}> `,
  );
  return renderBlocks(renderSpans(text)).replace(
    / ?<fence (\d+)> ?/g,
    (_, index) => `<pre><code>${fences[index]}</code></pre>`,
  );
}

function renderSpans(text) {
  return text
    .replace(/`([^`\n]+)`/g, '<code>$1</code>')
    .replace(/^####\s+(.+)$/gm, '<h4>$1</h4>')
    .replace(/^#{1,3}\s+(.+)$/gm, '<h3>$1</h3>')
    .replace(/\*\*([^*\n]+)\*\*/g, '<strong>$1</strong>')
    .replace(/(^|[^*])\*([^*\n]+)\*/g, '$1<em>$2</em>')
    .replace(/\[([^\]]+)\]\(([^)\s]+)\)/g, (_, caption, address) => link(caption, address));
}

// The shell hands a link with this target to the system's browser.
function link(caption, address) {
  if (!LINKABLE.test(address)) return caption;
  return `<a href="${escapeMatches(address, /[<>"']/g)}" target="_blank" rel="noopener noreferrer">${caption}</a>`;
}

function renderBlocks(text) {
  return text
    .replace(/(^|\n)((?:- .+(?:\n|$))+)/g, (_, before, lines) => before + list('ul', lines, /^-\s+/))
    .replace(/(^|\n)((?:\d+\. .+(?:\n|$))+)/g, (_, before, lines) => before + list('ol', lines, /^\d+\.\s+/))
    .replace(/\n{2,}/g, '<br><br>')
    .replace(/(<\/(?:h3|h4|ul|ol)>)<br><br>/g, '$1')
    .replace(/<br><br>(<(?:h3|h4|ul|ol)>)/g, '$1');
}

function list(tag, lines, marker) {
  const items = lines
    .split('\n')
    .filter(Boolean)
    .map((line) => `<li>${line.replace(marker, '')}</li>`);
  return `<${tag}>${items.join('')}</${tag}>`;
}
