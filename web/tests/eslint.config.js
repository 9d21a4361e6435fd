// The lint of the page's JavaScript and of its tests (npm run lint), from web/ down.
import js from '@eslint/js';
import globals from 'globals';

export default [
  { ...js.configs.recommended },
  {
    files: ['site/**/*.js'],
    languageOptions: {
      globals: { ...globals.browser, ...globals.worker, createQuintet: 'readonly' },
    },
  },
  {
    files: ['tests/**/*.js', 'tests/**/*.mjs'],
    languageOptions: { globals: { ...globals.node } },
  },
  // The page tests hand functions to the browser to run there.
  { files: ['tests/page.test.js'], languageOptions: { globals: { ...globals.browser } } },
  {
    ignores: ['tests/node_modules/**'],
    rules: {
      'no-unused-vars': ['error', { argsIgnorePattern: '^_' }],
      eqeqeq: 'error',
      'prefer-const': 'error',
      'no-var': 'error',
    },
  },
];
