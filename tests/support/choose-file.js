/**
 * Runs in the page: gives a file input a file as if the user had picked it.
 * Playwright's own way would guess a type for a file that has none.
 */
export function chooseFile({ inputId, name, type, base64 }) {
  const bytes = Uint8Array.from(atob(base64), (character) => character.charCodeAt(0));
  const transfer = new DataTransfer();
  transfer.items.add(new File([bytes], name, { type }));
  const input = document.getElementById(inputId);
  input.files = transfer.files;
  input.dispatchEvent(new Event('change'));
}
