/**
 * A function that runs `fetch(...args)` and hands the result to `use`, unless it has been called again
 * meanwhile: a slow answer never replaces that of a later request.
 */
export function latestOnly(fetch, use) {
  let latest = 0;
  return async (...args) => {
    const ticket = ++latest;
    const result = await fetch(...args);
    if (ticket === latest) use(result);
  };
}
