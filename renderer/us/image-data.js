// Turns a picture that the user picked into a data URL small enough to store and to embed in documents.
import { errorText } from '../shared/format.js';
import { showErrorToast, showToast } from '../shared/toast.js';
import { validateImageFile } from '../shared/utils.js';
import { _imageMagicSniff, SVG_KIND } from './image-kind.js';

const MAX_SIDE = 600;
const WANTED_LENGTH = 500 * 1024;
const JPEG_QUALITIES = [0.9, 0.8, 0.7, 0.6, 0.5, 0.4];
const UNREADABLE = 'FileReader 실패: 파일 읽기 권한 또는 파일 손상 의심';

/** Rejects a file that is too large, unreadable or of a foreign type. One that nothing decodes is kept as is. */
export async function _cpImageToDataUrl(file) {
  const head = await _imageMagicSniff(file);
  const { ok, reason, message, isVector } = validateImageFile(file);
  if (reason === 'unsupported_type') {
    throw new Error(
      `지원하지 않는 형식: ${file.type} (감지: ${head.kind}). PNG/JPEG/GIF/WebP/BMP/SVG 만 지원합니다. EPS/AI/PDF 는 PNG export 후 올려주세요.`,
    );
  }
  if (!ok) throw new Error(message ?? UNREADABLE);

  const original = await readDataUrl(file);
  if (isVector || head.kind === SVG_KIND) return original;
  try {
    return encode(drawFitted(await decode(original)));
  } catch (error) {
    return convertInBackend(original, file, head, errorText(error));
  }
}

function readDataUrl(file) {
  return new Promise((resolve, reject) => {
    const reader = new FileReader();
    reader.onload = () => resolve(reader.result);
    reader.onerror = () => reject(new Error(UNREADABLE));
    reader.readAsDataURL(file);
  });
}

function decode(dataUrl) {
  return new Promise((resolve, reject) => {
    const image = new Image();
    image.onload = () => resolve(image);
    image.onerror = () => reject(new Error('decode_failed'));
    image.src = dataUrl;
  });
}

/** The context of a canvas that holds the image, scaled down to fit. */
function drawFitted(image) {
  const scale = Math.min(1, MAX_SIDE / image.width, MAX_SIDE / image.height);
  const [width, height] = [image.width, image.height].map((side) => Math.max(1, Math.round(side * scale)));
  const context = Object.assign(document.createElement('canvas'), { width, height }).getContext('2d');
  if (!context) throw new Error('canvas 2D 컨텍스트 생성 실패');
  context.imageSmoothingQuality = 'high';
  context.drawImage(image, 0, 0, width, height);
  return context;
}

/** A PNG when that is short enough, else the best JPEG that is, else the smallest. */
function encode(context) {
  const { canvas } = context;
  let dataUrl = canvas.toDataURL('image/png');
  if (dataUrl.length <= WANTED_LENGTH) return dataUrl;

  // JPEG would turn what is transparent black.
  context.globalCompositeOperation = 'destination-over';
  context.fillStyle = '#fff';
  context.fillRect(0, 0, canvas.width, canvas.height);
  for (const quality of JPEG_QUALITIES) {
    dataUrl = canvas.toDataURL('image/jpeg', quality);
    if (dataUrl.length <= WANTED_LENGTH) break;
  }
  return dataUrl;
}

async function convertInBackend(original, file, { hex, kind }, reason) {
  try {
    const converted = await window.api.app.imageConvertToPng(original);
    const body = `내부 이미지 엔진이 표준 형식으로 변환 처리. 사유: canvas 디코딩 실패 (${reason})`;
    showToast({ title: `✓ 자동 변환됨 (${kind} → PNG)`, body, ttl: 5000 });
    return converted;
  } catch (error) {
    const diagnosis = [
      `파일: ${file.name}`,
      `MIME: ${file.type || '(미지정)'} / 실제 형식: ${kind}`,
      `Magic 헤더: ${hex.slice(0, 23)}`,
      `Canvas 사유: ${reason}`,
      errorText(error),
      '→ PNG/JPEG (RGB) 로 다시 저장 후 올려주세요. 원본은 등록됨.',
    ];
    showErrorToast('⚠ 이미지 디코딩 실패 — 진단 정보', diagnosis.join('\n'), 15_000);
    return original;
  }
}
