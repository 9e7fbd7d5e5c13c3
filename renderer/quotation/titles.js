// How notices name a quotation.

export const quotedTitle = ({ title }) => `"${title ?? ''}"`;

export const titleWithVersion = ({ title, version }) => `${title ?? ''} (v${version})`;

/** The day on which the quotation was made, as "2025-03-14". */
export const dayOf = ({ createdAt }) => String(createdAt ?? '').slice(0, 10);
