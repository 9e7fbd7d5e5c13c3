/** The outcome of a build in words: a line of figures, and advice where nothing came of it. */
export function buildReport({
  processedChunks,
  limitUsed,
  skipped,
  nodesAdded,
  edgesAdded,
  errors,
  errorSamples,
}) {
  const isIdle = processedChunks === 0;
  const hasErrors = errors > 0;
  const onlySkipped = isIdle && skipped > 0;
  const figures = [
    `${onlySkipped ? 'ℹ' : hasErrors ? '⚠' : '✓'} 처리 ${processedChunks}/${limitUsed}`,
    skipped > 0 && `스킵 ${skipped}`,
    (!isIdle || hasErrors) && `키워드 +${nodesAdded} · 연결 +${edgesAdded} · 오류 ${errors}`,
  ];
  const lines = [
    figures.filter(Boolean).join(' · '),
    onlySkipped &&
      !hasErrors &&
      '모든 청크가 이미 최신 상태입니다. 자료를 추가하거나 [전체 다시 만들기] 체크 후 실행.',
    hasErrors && errorSamples.length > 0 && `첫 오류: ${errorSamples[0]}`,
    hasErrors && isIdle && '\n💡 점검: ⚙ 설정 탭에서 AI 프로바이더 인증을 확인하세요.',
  ];
  return lines.filter(Boolean).join('\n');
}
