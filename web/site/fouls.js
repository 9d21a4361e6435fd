// Renju's forbidden points, as the engine judges them: the page's board asks an instance of the
// engine's module of its own, on the page's thread (the worker's is busy searching), so that the
// page holds no copy of the rule.

const SHAPES = {
  overline: 'an overline',
  'double-four': 'a double four',
  'double-three': 'a double three',
};

export class Fouls {
  // `module` is an instance of the engine's WebAssembly module.
  constructor(module) {
    this.module = module;
  }

  // Black's forbidden points on a board of `size` after `moves` (in play order, black first),
  // whoever is to move: [{x, y, shape}] in scan order, the shape in words ('a double three').
  pointsOf(size, moves) {
    const position = [size, ...moves.map((m) => `${m.x},${m.y}`)].join(' ');
    const answer = this.module.ccall('quintet_fouls', 'string', ['string'], [position]);
    if (answer.startsWith('ERROR'))
      throw new Error(`the rules check refused ${position}: ${answer}`);
    if (answer === '') return [];
    return answer.split(' ').map((point) => {
      const [x, y, shape] = point.split(',');
      return { x: Number(x), y: Number(y), shape: SHAPES[shape] };
    });
  }
}

// The rules check from the module's factory (the loader's createQuintet) and the module's bytes.
export async function foulsFrom(createQuintet, wasm) {
  return new Fouls(await createQuintet({ wasmBinary: wasm, onReply: () => {} }));
}
